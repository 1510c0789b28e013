#pragma once
// The program's views as the frame shows them, made by no one: the frame lists them in its menu
// and "Views" pane and titles what a test registers under their ids.

#include <vector>

#include "app/TessaviewViews.h"
#include "shell/MainFrameParts.h"

class DescribedViewsParts final : public MainFrameParts {
  public:
    std::vector<ViewCatalogEntry> Views() const override { return TessaviewViews::Entries(); }
    void CreateToolsBandDialogs(CMainFrame&, CDockBarTools&) override {}
    void CreateViewsAndTools(CMainFrame&) override {}
};
