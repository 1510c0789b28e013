#pragma once
// The version lines the receiver reported, each the whole reply after "[VERSION]" or "[PIOVERSION]".

#include <string>

struct UnifileVersionRows {
    std::string boot1;
    std::string boot2;
    std::string nav;
    std::string pioBoot;
    std::string pioApp;
};
