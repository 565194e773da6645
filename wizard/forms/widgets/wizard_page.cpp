/*
 * Default page behaviour: all three buttons enabled, nothing done on show, and Next always
 * accepted.
 */
#include "wizard/forms/widgets/wizard_page.h"

TWizardPage::Buttons TWizardPage::UpdatePage(const WizardSession&) { return {}; }

void TWizardPage::InitializePage() {}

bool TWizardPage::ValidatePage(const WizardSession&) { return true; }
