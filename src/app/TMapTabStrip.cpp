#include "app/TMapTabStrip.h"

#include <QIcon>
#include <QSignalBlocker>
#include <QVariantList>

namespace {

struct TTabData
{
    TMapTabStrip::TPageKind Kind = TMapTabStrip::pkCaptured;
    void *Page = nullptr;
    QWidget *Widget = nullptr;
};

TTabData Data(const QTabBar &bar, int index)
{
    const QVariantList data = bar.tabData(index).toList();
    if (data.size() != 3)
        return {};
    return {TMapTabStrip::TPageKind(data.at(0).toInt()), reinterpret_cast<void *>(data.at(1).value<quintptr>()),
            reinterpret_cast<QWidget *>(data.at(2).value<quintptr>())};
}

} // namespace

TMapTabStrip::TMapTabStrip(QWidget *parent)
    : QTabBar(parent)
{
    setObjectName(QStringLiteral("MapTab"));
    setDocumentMode(true);
    setExpanding(false);
    setElideMode(Qt::ElideRight);
    setUsesScrollButtons(true);
    setStyleSheet(QStringLiteral("QTabBar::tab { max-width: %1px; padding: 5px 14px; }"
                                 "QTabBar::tab:selected { font-weight: bold; }")
                      .arg(MaxTabWidth));
}

int TMapTabStrip::AddPage(TPageKind kind, void *page, QWidget *widget, const QString &caption,
                          const QString &hint, const QIcon &icon)
{
    const QSignalBlocker quiet(this);
    const int index = addTab(icon, caption);
    setTabToolTip(index, hint);
    setTabData(index, QVariantList{int(kind), quintptr(page), quintptr(widget)});
    return index;
}

int TMapTabStrip::FindPage(const void *page) const
{
    for (int i = 0; i < count(); ++i)
        if (Page(i) == page)
            return i;
    return -1;
}

void *TMapTabStrip::Page(int index) const
{
    return Data(*this, index).Page;
}

QWidget *TMapTabStrip::PageWidget(int index) const
{
    return Data(*this, index).Widget;
}

TMapTabStrip::TPageKind TMapTabStrip::Kind(int index) const
{
    return Data(*this, index).Kind;
}
