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
    // A control whose middle is beside the first control of a row stands in that row.
    std::vector<std::vector<const Control *>> rows;
    for (const Control *c : controls) {
        const Control *first = rows.empty() ? nullptr : rows.back().front();
        if (first && c->top + c->height / 2 < first->top + std::max(first->height, 1))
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
