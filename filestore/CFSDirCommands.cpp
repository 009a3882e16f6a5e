// One-shot commands about the user's files on the server. None changes the tree: the server's
// next directory shows the result.

#include "filestore/CFSDir.h"

#include "Common/Envelope.h"
#include "core/LogLine.h"

using namespace ClientAudio;

namespace
{
using tessivox::log;
} // namespace

// The key must belong to an Item in the current tree, otherwise nothing is sent. The lookup also
// supplies the name for the log.
void CFSDir::deleteFile (const juce::String& itemKey)
{
    const auto item = findItemByKey (itemKey);

    if (! item.isValid())
        return;

    log ("Offline, CFS Delete File: " + item["name"].toString() + " key" + itemKey);

    send (makeMessage<CFS_DELETE_ENTITY> ([&] (msg_cfs_delete_entity& m)
    {
        m.set_entity_key_to_delete (itemKey.toStdString());
    }));
}

// Unlike deleteFile, this sends the key without looking it up in the tree, and passes the new name
// on unchanged.
void CFSDir::renameEntity (const juce::String& itemKey, const juce::String& newName)
{
    log ("Offline, CFS Rename Entity: " + itemKey);

    send (makeMessage<CFS_RENAME_ENTITY> ([&] (msg_cfs_rename_entity& m)
    {
        m.set_entity_key_to_rename (itemKey.toStdString());
        m.set_new_entity_name (newName.toStdString());
    }));
}

void CFSDir::sendCfsCmd (int cmd)
{
    log ("Offline, CFS Cmd: " + juce::String (cmd));

    send (makeMessage<CFS_CMD> ([&] (msg_cfs_cmd& m)
    {
        // The cast checks nothing, so callers must pass a cfs_cmd_type value.
        m.set_cmd ((cfs_cmd_type) cmd);
    }));
}

void CFSDir::setServerFilesAsSource (bool on)
{
    log ("Offline, CFS set server files as source " + juce::String (on ? 1 : 0));
    // The controller switches at once, whether or not the server hears of it: send drops the
    // command while there is no link.
    cfs.setDLModeActive (on);
    sendCfsCmd (on ? ENABLE_DL_ONLY : DISABLE_DL_ONLY);
}
