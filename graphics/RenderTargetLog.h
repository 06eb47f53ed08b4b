#pragma once
// The log line of a render-target texture that could not be created.
#include "platform/gfx/Types.h"

// owner: the class that names itself in the line. Out of memory, out of texture memory and an
// invalid call have their own lines; any other code gets a line with its number only when
// otherCodes is set.
void LogRenderTargetFailure(const char* owner, plat::HRESULT hr, bool otherCodes);
