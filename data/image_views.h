// Every view over the channel data image subscribes to its notices here, in one place that
// start-up calls (again on every start: each view's subscription replaces its last one).
// A new view adds its own Subscribe… function and one line in image_views.cpp.
#pragma once

void SubscribeImageViews();
