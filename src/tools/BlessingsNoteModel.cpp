/*
 * Builds the note's lines from BlessingsCopy's note card and gives the styling for both styles.
 * reload() fills all three lines and emits linesChanged; when created from QML, classBegin clears
 * m_complete so style changes during setup skip reloading until componentComplete reads the file
 * with the final style.
 */
#include "tools/BlessingsNoteModel.h"

#include "model/Theme.h"
#include "tools/BlessingsCopy.h"
#include "tools/ToolStyle.h"

BlessingsNoteModel::BlessingsNoteModel(QObject *parent)
    : QObject(parent)
{
    reload();
}

void BlessingsNoteModel::setStyle(Style style)
{
    if (style == m_style)
        return;
    m_style = style;
    Q_EMIT styleChanged();
    if (m_complete)
        reload();
}

void BlessingsNoteModel::componentComplete()
{
    m_complete = true;
    reload();
}

void BlessingsNoteModel::reload()
{
    const BlessingsCard card = BlessingsCopy::noteCard();
    // The credit folds the prayer into its two lines, so the third line stays empty.
    if (m_style == Credit) {
        m_arabicLine = BlessingsCopy::creditArabicLine(card);
        m_latinLine = BlessingsCopy::creditLatinLine(card);
        m_duaLine.clear();
    } else {
        m_arabicLine = card.arabic;
        m_latinLine = BlessingsCopy::line(card);
        m_duaLine = BlessingsCopy::duaLine(card).value_or(QString());
    }
    Q_EMIT linesChanged();
}

QString BlessingsNoteModel::accessibleText() const
{
    QStringList lines;
    for (const QString &line : {m_arabicLine, m_latinLine, m_duaLine}) {
        if (!line.isEmpty())
            lines.append(line);
    }
    // Empty lines are skipped, so a card without a prayer reads as "Arabic, Latin" with no
    // dangling comma.
    return lines.join(u", ");
}

qreal BlessingsNoteModel::spacing() const
{
    return m_style == Credit ? 2 : 4;
}

QColor BlessingsNoteModel::arabicColor() const
{
    return m_style == Credit ? ToolStyle::faded(Theme::gold(), 0.95f) : Theme::gold();
}

qreal BlessingsNoteModel::arabicSize() const
{
    return m_style == Credit ? ToolStyle::arabicSize(ToolStyle::caption2)
                             : ToolStyle::arabicSize(ToolStyle::body);
}

QColor BlessingsNoteModel::latinColor() const
{
    return Theme::textMuted();
}

qreal BlessingsNoteModel::latinSize() const
{
    return m_style == Credit ? ToolStyle::caption2 : ToolStyle::caption;
}

qreal BlessingsNoteModel::duaSize() const
{
    return ToolStyle::caption2;
}
