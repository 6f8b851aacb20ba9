#include "platform/system/MessageLanguage.h"

#include "platform/system/ProgramFolder.h"
#include "platform/toolkit/Translatable.h"

#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace {

// The context every message of the program is kept in (QT_TRANSLATE_NOOP("qvd", ...)).
const char* const MessageContext = "qvd";

QTranslator& catalogue()
{
    static QTranslator translator;
    return translator;
}

std::string translated(const char* text)
{
    return catalogue().translate(MessageContext, text).toStdString();
}

} // namespace

bool useMessageCatalogue(const QString& path)
{
    if (!catalogue().load(path))
        return false;
    setMessageTranslation(translated);
    return true;
}

void useUserLanguage()
{
    const QString folder = programFolder();
    if (folder.isEmpty())
        return;
    for (const QString& place :
         { QStringLiteral("/translations"), QStringLiteral("/../share/qvd-editor/translations") }) {
        // Tries each of the user's languages in turn, "ko-KR" as qvd_ko_KR.qm and then qvd_ko.qm.
        if (catalogue().load(QLocale::system(), QStringLiteral("qvd"), QStringLiteral("_"), folder + place)) {
            setMessageTranslation(translated);
            return;
        }
    }
}
