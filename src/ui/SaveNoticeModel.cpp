#include "ui/SaveNoticeModel.h"

#include "model/Theme.h"
#include "platform/SaveNotice.h"
#include "ui/AppFonts.h"

using namespace Qt::StringLiterals;

SaveNoticeModel::SaveNoticeModel(QObject *parent)
    : QObject(parent)
{
    connect(&SaveNotice::shared(), &SaveNotice::changed, this, &SaveNoticeModel::changed);
}

SaveNoticeModel::~SaveNoticeModel() = default;

QString SaveNoticeModel::text() const
{
    return SaveNotice::shared().text();
}

QString SaveNoticeModel::dismissLabel() const
{
    return u"OK"_s;
}

QColor SaveNoticeModel::fill() const
{
    // A warm, dark amber: a warning that stays calm over the dark face.
    return QColor(0x4a, 0x33, 0x12);
}

QColor SaveNoticeModel::outline() const
{
    QColor edge = Theme::gold();
    edge.setAlphaF(0.55f);
    return edge;
}

QColor SaveNoticeModel::textColor() const
{
    return QColor(0xf6, 0xee, 0xdc);
}

QColor SaveNoticeModel::buttonFill() const
{
    QColor fill = Theme::gold();
    fill.setAlphaF(0.25f);
    return fill;
}

QFont SaveNoticeModel::font() const
{
    QFont font(AppFonts::interfaceFamily);
    font.setPixelSize(14);
    return font;
}

void SaveNoticeModel::dismiss()
{
    SaveNotice::shared().dismiss();
}
