#include <QApplication>
#include <clocale>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Qt takes the locale from the environment; commands, dumps and RINEX need '.' decimals.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setOrganizationName("Korvex Technology");
    QApplication::setApplicationName("Tessaview");
    std::fprintf(stderr, "Tessaview: the main window is not part of this build yet.\n");
    return 0;
}
