#pragma once
// Saves a picture of a window for the user guide into the folder named by
// TESSAVIEW_GUIDE_PICTURES, at no less than the window's preferred size, as a PNG with a palette of
// at most 256 colours (what the windows use, and a fraction of the full-colour file's size).
// Nothing is saved when the variable is not set.

#include <QString>
#include <string>

class QWidget;

void SaveGuidePicture(QWidget& window, const QString& name);

// The test name of a case showing a picture: "view-raw-data.png" -> "view_raw_data".
std::string GuidePictureTestName(const std::string& picture);
