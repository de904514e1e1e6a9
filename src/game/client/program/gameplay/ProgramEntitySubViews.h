// The entity panels' sub-views are component views (class 0x10000078): the program hands the
// panels' binding and point records to them, which the blocks below the view class cannot.
#pragma once

// Installs the component views' binding and point operations for the panels' sub-views.
void InstallEntitySubViews();
