#pragma once

void sphere();
