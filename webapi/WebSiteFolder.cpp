/*
 * Finds the page's folder from the program's own path. It uses the installed folder only when that
 * folder holds index.html, else the built-in source-tree path. A failure of either lookup leads to
 * the fallback.
 */
#include "webapi/WebSiteFolder.h"

#include <filesystem>
#include <system_error>

std::filesystem::path WebSiteFolder() {
    std::error_code error;
    // The system's name for this program, never argv[0] or PATH.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path installed =
            (program.parent_path() / TESSAVIEW_WEB_SITE_FROM_PROGRAM).lexically_normal();
        if (std::filesystem::exists(installed / "index.html", error)) return installed;
    }
    return TESSAVIEW_WEB_SITE_SOURCE;
}
