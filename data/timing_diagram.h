// The timing diagram of a data panel's direction ("Данные" - "Временная диаграмма..."): a
// row per enabled channel in the display order, time across from the generator period,
// zoom by the wheel around the pointer, pan by dragging, two cursors (left and right click)
// that snap to the edges of the channel clicked, and the edge steps of that channel. It
// draws from the decimated columns of datafiles/timing_decimation.h and follows the image
// through its notices (datafiles/image_notices.h).
#pragma once

#include <cstdint>

constexpr int TIMING_PANEL_WIDTH = 1000;
constexpr int TIMING_PANEL_HEIGHT = 760;
constexpr int TIMING_CANVAS_TOP = 42;
constexpr int TIMING_NAMES_WIDTH = 120; // the channel names left of the traces
constexpr int TIMING_AXIS_HEIGHT = 30;  // the caption and the time labels above them
constexpr int TIMING_RIGHT_MARGIN = 8;
constexpr int TIMING_BACKGROUND = 0x101010;
constexpr int TIMING_CURSOR_COLOURS[2] = {0xFFFF00, 0xFF6060};
constexpr double TIMING_MAX_PIXELS_PER_PERIOD = 64;
constexpr int TIMING_SNAP_PIXELS = 5;
constexpr int TIMING_DRAG_PIXELS = 3; // a press that moves less is a click

// ---- callbacks ------------------------------------------------------------------------------
void D_TimingDiagram(int menuBar, int menuItem, void *callbackData, int panel);
int CollbakTimingFit(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
int CollbakTimingEdge(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);
int CollbakTimingCanvas(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);

// The diagram's subscription to the image notices (start-up makes it, see
// data/image_views.h): any notice of a direction marks its levels stale and draws the
// diagram again when it is shown.
void SubscribeTimingDiagram();

// Brings period entry `period` of channel `channel` (0-based) to the middle of the open
// diagram of direction d with cursor 1 on it, zoomed in to see the period when the view is
// coarser; nothing when the diagram is not shown.
void ShowTimingPeriod(int d, std::int64_t period, int channel);

// The diagram of direction d drawn now from the image as it is.
void DrawTimingDiagram(int d);

// What the operator sees of the view: its first period and scale, the cursors (NaN when
// not placed) and the chosen channel (-1 none).
struct TimingDiagramView {
    double first;
    double pixelsPerPeriod;
    double cursor[2];
    int channel;
    std::int64_t periods;
};
TimingDiagramView timingDiagramView(int d);
// The canvas column and row where period position p and channel row r are drawn.
int timingColumnOf(int d, double position);
int timingRowTop(int d, int row);
int timingRowHeight(int d);
// The display row of decoded row `row` of the protocol decoding (below the channel rows);
// -1 when it is not shown.
int timingDecodedRow(int d, int row);

constexpr const char *TIMING_TITLES[2] = {"РЕГИСТРАЦИЯ. Временная диаграмма",
                                          "ФОРМИРОВАНИЕ. Временная диаграмма"};
constexpr const char *TIMING_NO_CHANNELS = "Нет включённых каналов";
constexpr const char *TIMING_CAPTION_PERIOD = "Период генератора: %s";
constexpr const char *TIMING_CAPTION_EXTERNAL = "Внешний генератор: время в периодах";
constexpr const char *TIMING_CAPTION_UNKNOWN = "Период не известен: время в периодах";
