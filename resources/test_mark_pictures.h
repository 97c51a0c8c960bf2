// Pictures of the test tree's result marks on panel IMAGES, as XPM (nullptr-terminated line
// arrays): the tree's first picture is the failure, its second the success.
#pragma once

namespace kru_resources {

extern const char *const xpmTestFailed[]; // a red cross
extern const char *const xpmTestPassed[]; // a green check mark

} // namespace kru_resources
