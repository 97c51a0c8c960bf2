/*
 * Attaches the data views, timing diagram, comparison and protocol decoding to the image's notices
 * in turn.
 */
#include "data/image_views.h"

#include "data/data_views.h"
#include "data/difference_report_panel.h"
#include "data/protocol_decoding.h"
#include "data/timing_diagram.h"

void SubscribeImageViews()
{
    SubscribeDataViews();
    SubscribeTimingDiagram();
    SubscribeComparison();
    SubscribeProtocolDecoding();
}
