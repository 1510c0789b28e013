#include "connection/BaudRates.h"

int BaudIndexOf(int baud) {
    for (int i = 0; i < int(g_baudRates.size()); ++i) {
        if (g_baudRates[i] == baud) return i;
    }
    return -1;
}

bool IsBaudIndex(int index) { return index >= 0 && index < int(g_baudRates.size()); }

int NextSearchBaudIndex(int index) { return (index + 1) % int(g_baudRates.size()); }
