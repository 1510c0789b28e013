#include "tests/platformqt/UrlRecorder.h"
