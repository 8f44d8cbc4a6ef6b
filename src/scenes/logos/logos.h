#pragma once

void logos();
