// The crunched form of a text picture: a byte code that sets colours, writes characters and
// runs of characters, and starts new lines, 160 bytes (one screen row) apart.
#pragma once

#include <cstdint>

// Decodes BlkLen bytes from Addr1 into the text page, the first cell at byte Addr2 of the
// page. Cells are written one after another without clipping at the row's end.
void UNCRUNCH(const uint8_t* Addr1, uint16_t Addr2, int16_t BlkLen);
