// Frame-file conversion through the Qt-free frame core, and the operator's path form that the
// driver's frame calls take.
#include <cerrno>
#include <string>

#include <pybind11/pybind11.h>

#include "framefiles/frame_file.h"
#include "platform/file_messages.h"
#include "platform/files.h"
#include "python/binding/binding.h"

namespace py = pybind11;

void kru_binding::registerFrameFiles(py::module_ &m)
{
    // The conversion's failures of the system, by their texts; any other failure is the
    // timing table's contents.
    py::dict systemFailures;
    systemFailures[py::str(ERROR_OPEN)] = "OpenFailed";
    systemFailures[py::str(ERROR_READ)] = "ReadFailed";
    systemFailures[py::str(ERROR_WRITE)] = "WriteFailed";
    m.attr("FRAME_FILE_FAILURES") = systemFailures;
    m.def(
        "convert_frame_file",
        [](const std::string &source, const std::string &tableFolder,
           const std::string &tableFile) {
            framefiles::FileConversion c;
            int error = 0;
            {
                py::gil_scoped_release unlocked;
                errno = 0;
                c = framefiles::convertFrameFile(source, tableFolder, tableFile);
                error = errno;
            }
            // The output path as bytes: a source name need not be UTF-8.
            return py::make_tuple(c.result, c.title, c.message, py::bytes(c.outputPath), c.words,
                                  c.result < 0 ? error : 0);
        },
        py::arg("source"), py::arg("table_folder"), py::arg("table_file") = "");
    m.def(
        "operator_path",
        [](const std::string &path) { return py::bytes(files::operatorPath(path)); },
        "Native path (bytes) -> the operator's form, as bytes.");
    m.def("native_path", &files::nativePath, "The operator's form -> native path.");
}
