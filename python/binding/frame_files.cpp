// Frame-file conversion through the Qt-free frame core, and the operator's path form that the
// driver's frame calls take.
#include <string>

#include <pybind11/pybind11.h>

#include "framefiles/frame_file.h"
#include "platform/files.h"
#include "python/binding/binding.h"

namespace py = pybind11;

// Adds a frame file converter and two path translators to the module. The converter returns its
// outcome as a tuple and raises nothing itself for an unsuccessful result, so the caller must look
// at the first element.
void kru_binding::registerFrameFiles(py::module_ &m)
{
    m.def(
        "convert_frame_file",
        [](const std::string &source, const std::string &tableFolder,
           const std::string &tableFile) {
            framefiles::FileConversion c;
            {
                // Conversion needs no Python objects; the block ends before make_tuple, which
                // does.
                py::gil_scoped_release unlocked;
                c = framefiles::convertFrameFile(source, tableFolder, tableFile);
            }
            return py::make_tuple(c.result, c.title, c.message, c.outputPath, c.words);
        },
        py::arg("source"), py::arg("table_folder"), py::arg("table_file") = "");
    m.def("operator_path", &files::operatorPath, "Native path -> the operator's form.");
    m.def("native_path", &files::nativePath, "The operator's form -> native path.");
}
