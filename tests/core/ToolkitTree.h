#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstring>

namespace tessivox::test
{
// Equal values of the same type. Blocks of binary data are compared by their bytes here: the
// toolkit's own comparison hands memcmp the null pointer of two empty blocks.
inline bool sameValue (const juce::var& value, const juce::var& toolkit)
{
    if (! value.isBinaryData() || ! toolkit.isBinaryData())
        return value.equalsWithSameType (toolkit);

    const auto& a = *value.getBinaryData();
    const auto& b = *toolkit.getBinaryData();
    return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

// True when `tree` is what juce::ValueTree::fromXml built as `toolkit` from the same document, as
// far as a reader of the tree can tell: the same types and children, and the same properties in
// the same order, where the toolkit's tree may repeat a name whose first value is the one read.
inline bool sameAsToolkitTree (const juce::ValueTree& tree, const juce::ValueTree& toolkit)
{
    if (tree.isValid() != toolkit.isValid() || tree.getType() != toolkit.getType()
        || tree.getNumChildren() != toolkit.getNumChildren())
        return false;

    int property = 0;

    for (int i = 0; i < toolkit.getNumProperties(); ++i)
    {
        const auto name = toolkit.getPropertyName (i);
        bool repeated = false;

        for (int j = 0; j < i && ! repeated; ++j)
            repeated = toolkit.getPropertyName (j) == name;

        if (repeated)
            continue;

        if (property >= tree.getNumProperties() || tree.getPropertyName (property) != name
            || ! sameValue (tree[name], toolkit[name]))
            return false;

        ++property;
    }

    if (property != tree.getNumProperties())
        return false;

    for (int i = 0; i < toolkit.getNumChildren(); ++i)
        if (! sameAsToolkitTree (tree.getChild (i), toolkit.getChild (i)))
            return false;

    return true;
}
} // namespace tessivox::test
