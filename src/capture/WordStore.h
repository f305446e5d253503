#pragma once

#include "capture/CaptureWord.h"
#include "capture/ChunkedArray.h"

// The raw capture words in arrival order: index = raw index.
using WordStore = ChunkedArray<CaptureWord>;
