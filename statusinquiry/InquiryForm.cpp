#include "InquiryForm.h"

#include "GridControl.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Back colour of a box the user may not change (&H02DBDFE6).
constexpr unsigned kLockedBackColor = 0xDBDFE6;

}  // namespace

QFont InquiryGothicFont(double pt)
{
    QFont f;
    f.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("Noto Sans Mono CJK JP"),
                   QStringLiteral("Noto Sans CJK JP")});
    f.setPointSizeF(pt);
    return f;
}

QFont InquiryMinchoFont(double pt, bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("ＭＳ 明朝"), QStringLiteral("Noto Serif CJK JP"),
                   QStringLiteral("Noto Sans CJK JP")});
    f.setPointSizeF(pt);
    f.setBold(bold);
    return f;
}

QLineEdit* NewInquiryBox(QWidget* parent, const char* name, int chars)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMinimumWidth(chars * 9 + 12);
    return box;
}

void LockInquiryBox(QLineEdit* box)
{
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);   // no tab stop
    QPalette p = box->palette();
    p.setColor(QPalette::Base, VbColor(kLockedBackColor));
    box->setPalette(p);
}

QPushButton* NewInquiryButton(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLabel* NewInquiryLabel(QWidget* parent, const char* name, const char* text)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(name);
    return l;
}
