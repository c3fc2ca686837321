/*
 * Makes the widgets and fonts that the inquiry screens share. Each maker parents the widget, names
 * it for lookup, and styles or sizes it. Where it goes is left to the calling screen's layout.
 */
#include "InquiryForm.h"

#include "GridControl.h"
#include "ScreenLook.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Back colour of a box the user may not change (&H02DBDFE6).
constexpr unsigned kLockedBackColor = 0xDBDFE6;

}  // namespace

QFont InquiryGothicFont(double pt) { return ScreenFont(kGothicFace, pt); }

QFont InquiryMinchoFont(double pt, bool bold) { return ScreenFont(kMinchoFace, pt, bold); }

QLineEdit* NewInquiryBox(QWidget* parent, const char* name, const QString& widest, bool bold)
{
    // The parent owns the box, so the caller never deletes it.
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // Bold is set before FitBoxWidth, so the width is fitted with the font the box will show.
    if (bold) {
        QFont f = box->font();
        f.setBold(true);
        box->setFont(f);
    }
    FitBoxWidth(box, widest);
    ShowTextFromStart(box);
    return box;
}

void LockInquiryBox(QLineEdit* box)
{
    box->setReadOnly(true);
    // ClickFocus still lets the mouse place the cursor and select the text, but Tab passes the box
    // by.
    box->setFocusPolicy(Qt::ClickFocus);   // no tab stop
    QPalette p = box->palette();
    p.setColor(QPalette::Base, VbColor(kLockedBackColor));
    box->setPalette(p);
}

QPushButton* NewInquiryButton(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    // Without this a focused button would become the dialog's default, and Enter would press it.
    b->setAutoDefault(false);
    return b;
}

QLabel* NewInquiryLabel(QWidget* parent, const char* name, const char* text)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(name);
    return l;
}
