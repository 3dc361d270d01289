// The build's gallery: one folder where tests of dialogs, controls and game
// windows leave PNG pictures of what a person would see, to be looked at by
// a person (tests never compare them).
#pragma once

#include <string>

namespace orvtest {

// Operating-system path of the gallery folder (created on first use):
// $ORV_GALLERY_DIR when set, else "gallery" beside the build's bin folder
// that holds the test program.
std::string GalleryFolder();

// Path of `name` (for example "skin/dialog.png") in the gallery; the folders
// on the way are created.
std::string GalleryPath(const std::string& name);

}  // namespace orvtest
