// The text masks (bank card, IBAN, and a mask made from the input): an edit's result keeps its selection
// inside the text, and a masked text is never longer than its mask.

#include "fuzz_input.h"
#include "text_edits.h"

#include "core/l10n/mask_formatter.h"

#include <cstdlib>

PELVORA_FUZZ_TARGET(mask_formatter) {
    using namespace pelvora;
    const fuzz::FuzzEdit edit = fuzz::fuzzEditOf(data, size);
    const QString ownMask = edit.previous.text.left(40);
    const QString mask = (edit.flags & 3) == 0   ? masks::bankCard
                         : (edit.flags & 3) == 1 ? masks::iban
                                                 : ownMask;
    const MaskFormatter formatter(mask);
    const TextEditValue shown = formatter.formatEdit(edit.previous, edit.next);
    if (!fuzz::selectionInside(shown))
        std::abort();
    const QString masked = formatter.maskText(edit.next.text);
    if (masked.size() > mask.size())
        std::abort(); // the mask's places are all a text can fill
    (void)MaskFormatter::unmaskedDigits(shown.text);
    return 0;
}
