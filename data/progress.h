// The progress panels: one per data panel (FF inside DAN) and the configuration file's.
#pragma once

#include <string>

// Adds step to the slide of the direction's progress panel.
void ust_max(int direction, double step);
// Adds step to the slide of the configuration file's progress panel.
void ust_max2(double step);
// For the slide given by panel and control: a value below 0.01 resets it to 0.0, one above
// 0.99 sets it to 1.0, any other is added to its reading.
void ust_max2_vr(int panel, int control, double value);

// Resets the direction's progress panel to 0 with the text and shows it.
void ShowProgress(int direction, const std::string &text);
void HideProgress(int direction);

// The progress panel of a long operation: shown with its text, taken down on every path.
class ProgressPanel {
public:
    ProgressPanel(int direction, const std::string &text);
    ~ProgressPanel();
    ProgressPanel(const ProgressPanel &) = delete;
    ProgressPanel &operator=(const ProgressPanel &) = delete;
    void step(double amount) const { ust_max(direction_, amount); }

private:
    int direction_;
};

// How many of count lines go to one step of a long operation's progress: twenty steps in all.
constexpr int progressEvery(int count)
{
    return count < 20 ? 1 : count / 20;
}

constexpr double PROGRESS_STEP = 1.0 / 23;
constexpr const char *PROGRESS_LOADING = "Идёт загрузка...";
constexpr const char *PROGRESS_COMPARING = "Идёт сравнение...";
