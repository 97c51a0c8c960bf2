// The yardstick of the program's start: a bare Qt window, started, shown and painted once,
// then the process ends. kru_bench_startup times it beside the panel's own start, to the
// moment its first screen is painted (printed on standard output). With --label the window
// shows one line of text: the floor of any window that draws text, font set-up included.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <QWindow>

#include <cstring>

#include "bench/first_paint_stamp.h"

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(640, 480);
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0)
        (new QLabel(QStringLiteral("Сообщения оператору"), &window))->move(10, 10);
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    printFirstPaintStamp();
    return 0;
}
