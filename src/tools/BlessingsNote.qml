import QtQuick
import Sorvane

// The blessing "For the sake of Allah" with its prayer for the author: three
// lines at the leading edge in the settings, or a centred two-line credit.
Item {
    id: root

    property int style: BlessingsNoteModel.Settings

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Accessible.role: Accessible.StaticText
    Accessible.name: note.accessibleText

    BlessingsNoteModel {
        id: note
        objectName: "note"
        style: root.style
    }

    Column {
        id: column
        width: root.width
        spacing: note.spacing

        Text {
            objectName: "noteArabic"
            width: parent.width
            text: note.arabicLine
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            // Arabic reads from the right but sits where the note's lines begin.
            horizontalAlignment: note.centred ? Text.AlignHCenter : Text.AlignLeft
            color: note.arabicColor
            font.family: ToolStyle.arabicFont
            font.pixelSize: note.arabicSize
            font.weight: Font.Medium
        }

        Text {
            objectName: "noteLatin"
            width: parent.width
            text: note.latinLine
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: note.centred ? Text.AlignHCenter : Text.AlignLeft
            color: note.latinColor
            font.family: ToolStyle.uiFont
            font.pixelSize: note.latinSize
        }

        Text {
            objectName: "noteDua"
            width: parent.width
            visible: note.duaLine !== ""
            // Left to right as a whole: the Arabic prayer first, then its English.
            text: "\u200E" + note.duaLine
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            color: note.latinColor
            font.family: ToolStyle.uiFont
            font.pixelSize: note.duaSize
        }
    }
}
