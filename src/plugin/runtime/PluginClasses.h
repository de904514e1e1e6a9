// The plug-in API's class table (generated from src/plugin/bindings/registration/classes.tsv):
// every exposed class, enumeration and namespace with its 32-bit class key, script-visible name,
// namespace, feature number, base and whether its registration is built. Keys are fixed numbers,
// never addresses, so they are the same in every run and fit 32 bits. The feature numbers come
// from features.tsv beside it.
//
// Plug-in features: the server disallows parts of the API with its restriction mask (bit k - 1
// set: feature k disallowed; feature 1 is the plug-in system as a whole). The mask is read at
// each test through the installed reader and never cached; without a reader, or while the
// reader finds no mask, no feature is allowed, so plug-ins stay off until the server has sent
// it. Main thread only.
#pragma once

#include <cstdint>

#include "plugin/runtime/PluginClassRows.h"
#include "plugin/runtime/PluginFeatureRows.h"

class BitSet;

const PluginClassRow* FindPluginClassRow(std::uint32_t key);
// The script-visible name of a class key ("" for an unknown key).
const char* GetPluginClassName(std::uint32_t key);
const PluginFeatureRow* FindPluginFeatureRow(std::uint32_t feature);

// Fills the mask and answers true while the server's mask exists as a bit set.
using PluginRestrictionMaskReader = bool (*)(BitSet& mask);
// Answers the reader installed before.
PluginRestrictionMaskReader SetPluginRestrictionMaskReader(PluginRestrictionMaskReader reader);
bool HasPluginRestrictionMaskReader();
PluginRestrictionMaskReader GetPluginRestrictionMaskReader();

// Feature k alone: a mask exists and its bit k - 1 is clear (bits past its end count as clear).
// Feature 0 names nothing and is never allowed.
bool TestPluginFeature(std::uint32_t feature);
// Feature 1 and the feature.
bool IsPluginFeatureEnabled(std::uint32_t feature);
// The row's own feature, with feature 1.
bool IsPluginClassEnabled(const PluginClassRow& row);
// How many rows of the feature table the mask allows now (feature 1 included).
std::uint32_t CountAllowedPluginFeatures();
