#pragma once

void DOTS();
