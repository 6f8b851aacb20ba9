#include "save/SlotSummary.h"

#include "platform/toolkit/Translatable.h"
#include "save/SaveFormat.h"
#include "save/SaveRecords.h"

namespace {

// A save is some 300 KB: a file far larger than that is no save, and is not read whole to find so.
constexpr std::int64_t LargestSummarised = 16 * 1024 * 1024;

} // namespace

SlotSummary readSlotSummary(FileServices& files, const std::string& path)
{
    SlotSummary summary;
    summary.stamp = files.stamp(path);
    if (!summary.stamp || !files.isRegularFile(path)) {
        summary.problem = say(QT_TRANSLATE_NOOP("qvd", "it is not a regular file"));
        return summary;
    }
    if (summary.stamp->size > LargestSummarised) {
        summary.problem = say(QT_TRANSLATE_NOOP("qvd", "it is %1 bytes long, too large for a save"),
                              { std::to_string(summary.stamp->size) });
        return summary;
    }
    const std::optional<FileContent> bytes = files.readWhole(path);
    if (!bytes) {
        summary.problem = files.openFailureReason(path);
        return summary;
    }
    if (bytes->size() < MinimumSaveSize) {
        summary.problem = say(QT_TRANSLATE_NOOP("qvd", "it is %1 bytes long; a save holds at least %2"),
                              { std::to_string(bytes->size()), std::to_string(MinimumSaveSize) });
        return summary;
    }
    // Read only: the buffer is a copy of the file's bytes, and nothing goes back.
    const SaveBytes save { const_cast<unsigned char*>(bytes->data()), std::int32_t(bytes->size()) };
    summary.readable = true;
    summary.label = readName(save, saveLabelField(), 0);
    summary.lord = readName(save, recordNameField(RecordKind::General), 0);
    summary.year = readField(save, generalField("year"), 0);
    const RecordField& month = generalField("month");
    summary.month = shownValue(month, readField(save, month, 0), listEntries(month, save));
    return summary;
}
