// The keyboard's Tab order of a panel: its controls in reading order, row by row from the
// top and from the left within a row, whatever order the resource lists them in.
#include <QWidget>

#include <algorithm>
#include <vector>

#include "platform/qt/toolkit_state.h"

namespace ui::qt {

void orderTabsByLayout(Panel &p)
{
    std::vector<const Control *> controls;
    for (const auto &[id, c] : p.controls)
        if (c->widget)
            controls.push_back(c.get());
    std::sort(controls.begin(), controls.end(), [](const Control *a, const Control *b) {
        return a->top != b->top ? a->top < b->top : a->left < b->left;
    });
    // A control stands in a row when its top is within half the lower of the two heights of
    // the top of the row's first control (a tall table beside a column of fields is a row
    // of its own).
    std::vector<std::vector<const Control *>> rows;
    for (const Control *c : controls) {
        const Control *first = rows.empty() ? nullptr : rows.back().front();
        if (first && 2 * (c->top - first->top) < std::max(std::min(first->height, c->height), 2))
            rows.back().push_back(c);
        else
            rows.push_back({c});
    }
    QWidget *previous = nullptr;
    for (std::vector<const Control *> &row : rows) {
        std::stable_sort(row.begin(), row.end(),
                         [](const Control *a, const Control *b) { return a->left < b->left; });
        for (const Control *c : row) {
            if (previous)
                QWidget::setTabOrder(previous, c->widget);
            previous = c->widget;
        }
    }
}

} // namespace ui::qt
