/*
 * Shows the text through the prompt service under a translated Warning caption with a warning
 * icon, and returns the answer.
 */
#include "wizard/forms/main/pages/page_warning.h"

#include "wizard/translation/translation.h"

int Warn(QWidget* owner, const QString& text, PromptButtons buttons) {
    return promptService().ask({text, TranslateString(QStringLiteral("Warning"), QStringLiteral("strWarning")),
                                buttons, PromptIcon::Warning, owner});
}
