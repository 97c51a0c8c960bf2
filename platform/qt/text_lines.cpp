// Text boxes whose lines stand beside the rows of a grid: a font whose lines take exactly the
// grid's row height, and no margin above the first line.
#include <QAbstractTextDocumentLayout>
#include <QFrame>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

#include "platform/qt/toolkit_state.h"

namespace ui {

using namespace ui::qt;

int setTextLineHeight(int panel, int control, int pixels)
{
    Control *c;
    if (int rc = lookUpControl(panel, control, &c))
        return rc;
    auto *edit = qobject_cast<QPlainTextEdit *>(c->widget.data());
    if (!edit)
        return UIE_WRONG_KIND;
    // Measured on a document laid out as the box lays out its own, without a margin; the box
    // itself may be hidden and not laid out yet.
    QFont font = edit->font();
    for (int size = pixels; size >= 4; --size) {
        font.setPixelSize(size);
        QTextDocument document;
        document.setDocumentMargin(0);
        document.setDefaultFont(font);
        document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
        document.setPlainText(QStringLiteral("0\n0"));
        const QRectF second = document.documentLayout()->blockBoundingRect(document.begin().next());
        if (std::lround(second.height()) != pixels)
            continue;
        edit->setFont(font);
        edit->document()->setDocumentMargin(0);
        edit->setFrameShape(QFrame::NoFrame);
        // Its lines follow the grid beside it, which does the scrolling.
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return 0;
    }
    return UIE_BAD_ARGUMENT;
}

} // namespace ui
