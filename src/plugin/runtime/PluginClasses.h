// The plug-in API's class table (generated from src/plugin/bindings/registration/classes.tsv):
// every exposed class, enumeration and namespace with its 32-bit class key, script-visible name,
// namespace, feature number and base. Keys are fixed numbers, never addresses, so they are the
// same in every run and fit 32 bits.
//
// Plug-in features: a class exists in a state only while feature 1 (the API as a whole) and its
// own feature are enabled. Every feature is enabled until something disables it.
#pragma once

#include <cstdint>

#include "plugin/runtime/PluginClassRows.h"

const PluginClassRow* FindPluginClassRow(std::uint32_t key);
// The script-visible name of a class key ("" for an unknown key).
const char* GetPluginClassName(std::uint32_t key);

bool IsPluginFeatureEnabled(std::uint32_t feature);
void SetPluginFeatureEnabled(std::uint32_t feature, bool enabled);
// Every feature enabled again.
void ResetPluginFeatures();
// Feature 1 and the row's own feature.
bool IsPluginClassEnabled(const PluginClassRow& row);
