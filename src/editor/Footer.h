/*
 * Declares the editor's bottom panel, with a cached framed LCD drawing as its background, the
 * version label and the help line. The accessors hand out the help line and the version label.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/ToolInfoComponent.h"
#include "widgets/CachedDrawing.h"
#include "widgets/ControlLabel.h"
#include "widgets/LcdPainting.h"

// Only used by reference in the constructor, so a declaration is enough here.
class Params;

// The editor's bottom panel: the help line, with the version text at its right end.
class Footer : public juce::Component
{
public:
    explicit Footer (Params& params);
    ~Footer() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    const ToolInfoComponent& getToolInfo() const noexcept { return toolInfo; }
    ToolInfoComponent& getToolInfo() noexcept { return toolInfo; }
    const ControlLabel& getVersionLabel() const noexcept { return versionLabel; }

private:
    CachedDrawing background { drawFramedLCDPanel };
    ControlLabel versionLabel;
    ToolInfoComponent toolInfo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Footer)
};
