// Windows kept on the screen they open on, so that no part of a panel or the help opens out
// of the operator's reach.
#pragma once

class QWidget;

namespace ui::qt {

// Moves w (a shown top-level window, its frame included) inside its screen's available
// area; with shrink, a window larger than the area is also made smaller to fit. Without
// shrink a window larger than the area keeps its size with its top left corner on the screen.
void keepOnScreen(QWidget &w, bool shrink);

} // namespace ui::qt
