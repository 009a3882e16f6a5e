#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tessivox::test
{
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
            || ! tree[name].equalsWithSameType (toolkit[name]))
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
