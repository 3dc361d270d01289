// The build's gallery: one folder where tests of dialogs, controls and game
// windows leave PNG pictures of what a person would see, to be looked at by
// a person (tests never compare them).
//
// Every picture a test asks a path for is checked when the test ends: the
// checks of CheckGalleryPicture on the file, and no static control drew
// text that does not fit it while the test ran. A fault fails the test that
// wrote the picture, whatever ran before it.
#pragma once

#include <string>
#include <vector>

namespace orvtest {

// Operating-system path of the gallery folder (created on first use):
// $ORV_GALLERY_DIR when set, else "gallery" beside the build's bin folder
// that holds the test program.
std::string GalleryFolder();

// Path of `name` (for example "skin/dialog.png") in the gallery; the folders
// on the way are created. The picture written there is checked at the end
// of the test.
std::string GalleryPath(const std::string& name);

// What is wrong with the picture in a PNG file, one line a fault (UTF-8);
// empty when nothing is, or when the file is missing or not a whole PNG
// (another process may still be writing it).
std::vector<std::string> CheckGalleryPicture(const std::string& osPath);

// What the statics reported of text that does not fit them since the
// running test started or since the last take, one line each (UTF-8), each
// once. What is taken is no longer judged at the end of the test.
std::vector<std::string> TakeTextFitReports();

}  // namespace orvtest
