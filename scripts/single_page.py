#!/usr/bin/env python3
"""Writes SITE/intro_korb.html: the page of SITE/index.html with everything it loads inside
it (the program's script and WebAssembly, the page's script, the sound card's AudioWorklet,
the icon, and the music data.ZEB when the site has one), so that it plays when opened from
the disk. Usage: single_page.py SITE"""

import base64
import json
import pathlib
import sys


def inline_script(code: str) -> str:
    # A script's text ends at the first "</script"; none may stand inside it.
    return "<script>" + code.replace("</script", "<\\/script") + "</script>"


def main() -> int:
    site = pathlib.Path(sys.argv[1])
    page = (site / "index.html").read_text(encoding="utf-8")

    def b64(name: str) -> str:
        return base64.b64encode((site / name).read_bytes()).decode("ascii")

    module = site / "data.ZEB"
    embedded = {
        "wasm": b64("korb.wasm"),
        "module": b64("data.ZEB") if module.exists() else None,
        # A worklet loads from a data: address on a page from the disk (not from a blob:).
        "worklet": b64("korb-audio.js"),
    }
    replacements = {
        '<script src="korb.js"></script>':
            inline_script((site / "korb.js").read_text(encoding="utf-8")),
        '<script src="korb-page.js"></script>':
            inline_script("window.korbEmbedded = " + json.dumps(embedded) + ";") +
            inline_script((site / "korb-page.js").read_text(encoding="utf-8")),
        'href="icon.png"': 'href="data:image/png;base64,' + b64("icon.png") + '"',
    }
    for old, new in replacements.items():
        if page.count(old) == 0:
            print(f"single_page.py: {old} not found in index.html", file=sys.stderr)
            return 1
        page = page.replace(old, new)
    (site / "intro_korb.html").write_text(page, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
