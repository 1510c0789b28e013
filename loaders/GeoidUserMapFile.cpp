#include "loaders/GeoidUserMapFile.h"

#include "loaders/tables/GeoidUserMap.h"

GeoidUserMapFile GeoidUserMapFile::Open(const std::string& path) {
    GeoidUserMapFile map;
    RegularFile opened = OpenRegularFile(path);
    if (opened.notRegular) {
        map.problem = GeoidUserMap::kFileError;
        return map;
    }
    if (!opened.file) return map;
    map.file = std::move(opened.file);
    map.problem = GeoidUserMap::ReadHeader(map.file.get(), map.header);
    map.sized = map.header.rows > 0 && map.header.columns > 0 && map.header.kind == 1;
    return map;
}
