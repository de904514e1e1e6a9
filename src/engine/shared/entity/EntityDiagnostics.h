// The diagnostic sink of the entity core: construction failures build their full text and
// hand it here. The client discards them (nothing reaches the user); tests install a
// handler to see them.
#pragma once

#include "core/string/RefString.h"

using EntityDiagnosticHandler = void (*)(const RefString& text);

void ReportEntityDiagnostic(const RefString& text);
// Installs a handler (null: discard); returns the previous one.
EntityDiagnosticHandler SetEntityDiagnosticHandler(EntityDiagnosticHandler handler);
