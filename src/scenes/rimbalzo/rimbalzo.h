#pragma once

void RIMBALZO();
