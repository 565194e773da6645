#pragma once
// The warning box of the main window and its pages.

#include <QString>

#include "wizard/services/prompt_service.h"

class QWidget;

// Asks `text` under the caption "Warning" and returns the answer.
int Warn(QWidget* owner, const QString& text, PromptButtons buttons = PromptButtons::Ok);
