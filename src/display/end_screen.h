#pragma once

// Draws the end screen into the text page.
void stampa_fine();
