/*
 * Maps an element to one of four condition slots and turns the slot into shown text. Overwritten
 * takes precedence over deleted, and deleted over holding deleted. ConditionTexts builds one
 * sample element per slot in the same order, so its list lines up with ConditionIndex.
 */
#include "wizard/model/found_files/condition_text.h"

#include "wizard/model/found_files/base_element.h"
#include "wizard/translation/translation.h"

namespace {

// By ConditionIndex; an overwritten file's text is a format of its own.
const char* const kConditionIds[] = {"strDeleted", "strLiveContainDeleted", "strLive"};
constexpr int kOverwritten = 3;

}  // namespace

int ConditionIndex(const TBaseElement& element) {
    if (element.IsOverwritten()) return kOverwritten;
    if (element.IsDeleted()) return 0;
    if (element.ContainsDeleted()) return 1;
    return 2;
}

QString ConditionText(const TBaseElement& element) {
    const int index = ConditionIndex(element);
    if (index == kOverwritten) {
        return TranslateFormat(QStringLiteral("strOverwritten"), QStringLiteral("Overwritten %d%%"),
                               static_cast<int>(element.Record().OverwriteEstimate));
    }
    return TranslateString(QString::fromLatin1(element.Condition()), QString::fromLatin1(kConditionIds[index]));
}

QStringList ConditionTexts() {
    QStringList texts;
    for (const std::uint16_t flags : {kFileDeleted, kFileHoldsDeleted, std::uint16_t{0}, kFileDeleted}) {
        FoundFileRecord record{};
        record.Flags = flags;
        // The widest an overwritten file's text gets.
        if (texts.size() == kOverwritten) record.OverwriteEstimate = 100;
        texts << ConditionText(TBaseElement(record, 0));
    }
    return texts;
}
