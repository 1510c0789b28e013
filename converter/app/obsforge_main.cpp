// Obsforge: converts receiver logs to RINEX. Batch mode only; it never opens a window.

#include <iostream>

#include "converter/CObsforgeApp.h"

int main(int argc, char* argv[]) {
    CObsforgeApp app;
    return app.Run(argc, argv, std::cout);
}
