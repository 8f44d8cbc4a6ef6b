// The page's address: the run it asks for (the program, its arguments, the seed, the keys by
// frame, the moment to start at) and the page's own options for tests; and the address of a
// moment, for a link. The hosts' own rules check the seed, the moment and the keys (see
// korb_address_error in src/host/web/run_page.cpp); here they are only read and written.

// The program's arguments, as the address names them.
const PROGRAM_ARGS = [['greetinx', '-greetinx'], ['h', '-h'], ['nogus', '-nogus'], ['e', '-e']];

export function readAddress(search) {
  const q = new URLSearchParams(search);
  const args = PROGRAM_ARGS.filter(([name]) => q.has(name)).map(([, arg]) => arg);
  return {
    silent: q.has('silent'),
    args,
    seed: q.get('seed'),
    keys: q.get('keys'),
    t: q.get('t'),
    // For tests: every frame's hash, an end after frame N, a run as fast as the page can.
    hashes: q.has('hashes'),
    frames: q.get('frames'),
    fast: q.has('fast'),
  };
}

// The address's own problems that the hosts' rules do not cover; null when there is none.
export function pageOptionError(address) {
  if (address.frames !== null && !/^[0-9]+$/.test(address.frames)) {
    return `?frames=${address.frames}: the frame to end at is a whole number`;
  }
  return null;
}

// An address's query as written: flags without a value read better without their '='.
function queryText(q) { return q.toString().replace(/=(?=&|$)/g, ''); }

// The address without the named options (to start without the ones that were wrong).
export function without(search, names) {
  const q = new URLSearchParams(search);
  for (const name of names) q.delete(name);
  const text = queryText(q);
  return text ? `?${text}` : '';
}

// The address of a moment of this run: its program and arguments, its seed, its keys so far
// and the frame.
export function linkTo(location, address, {seed, keys, frame}) {
  const q = new URLSearchParams();
  if (address.silent) q.set('silent', '');
  for (const [name, arg] of PROGRAM_ARGS) {
    if (address.args.includes(arg)) q.set(name, '');
  }
  q.set('seed', String(seed));
  if (keys.length > 0) q.set('keys', keys.join(','));
  if (frame > 0) q.set('t', `f${frame}`);
  return `${location.href.split(/[?#]/)[0]}?${queryText(q)}`;
}

// Seconds as the page shows them: m:ss.s
export function clockText(ms) {
  const tenths = Math.max(0, Math.round(ms / 100));
  const minutes = Math.floor(tenths / 600);
  const seconds = ((tenths % 600) / 10).toFixed(1).padStart(4, '0');
  return `${minutes}:${seconds}`;
}
