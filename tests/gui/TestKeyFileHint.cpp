// The key-file step of the operator's first run on a real window: once its
// picture is in place, the hint carries a key file onto it in a loop of four
// steps; leaving the step stops the loop, and the next step takes every
// picture down out of sight.
#include "Frames.h"
#include "onboarding/OperatorKeyStep.h"
#include "onboarding/TfOperator.h"
#include "platform/CancelableTask.h"
#include "shell/Animations.h"
#include "shell/TNewSVG.h"
#include "shell/TfQuorvista.h"

#include "TempDataFolder.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(KeyFileHint, CarriesTheFileOntoThePictureUntilTheStepIsLeft)
{
    test::TempDataFolder folder;
    registerFrames();
    {
        TfQuorvista main(QStringList{}, false);
        main.resize(958, 700);
        main.show();
        auto* frame = qobject_cast<TfOperator*>(main.openFrame(TFrameKind::Operator));
        ASSERT_NE(frame, nullptr);
        frame->runFrame();
        auto* step = frame->findChild<TOperatorKeyStep*>(QStringLiteral("oViewLayout1"));
        ASSERT_NE(step, nullptr);
        const auto picture = [&](const char* aName) {
            return frame->findChild<TNewSVG*>(QString::fromLatin1(aName));
        };
        TNewSVG* target = picture("oViewLayout1SVGa");
        TNewSVG* file = picture("oViewLayout1SVGb");
        TNewSVG* pointer = picture("oViewLayout1SVGc");
        TNewSVG* holding = picture("oViewLayout1SVGn");
        TNewSVG* mark = picture("oViewLayout1SVGx");
        ASSERT_TRUE(target && file && pointer && holding && mark);
        const auto settle = [&]() {
            for (TNewSVG* each : {target, file, pointer, holding, mark})
                finishAnimations(each);
        };
        const QRect rest(file->geometry());

        // No hint while the picture is still coming up.
        EXPECT_EQ(step->hint().current(), THintStep::None);
        settle();
        EXPECT_EQ(target->y(), 0);
        EXPECT_EQ(step->hint().current(), THintStep::Show);
        settle();
        EXPECT_EQ(file->opacity(), 255);
        EXPECT_EQ(pointer->opacity(), 255);
        EXPECT_EQ(mark->opacity(), 0);
        EXPECT_FALSE(target->geometry().intersects(file->geometry())); // beside the picture

        step->animationStep(); // the pointer takes hold
        EXPECT_EQ(step->hint().current(), THintStep::Grab);
        EXPECT_EQ(pointer->opacity(), 0);
        EXPECT_EQ(holding->opacity(), 255);
        step->animationStep(); // onto the picture's middle
        EXPECT_EQ(step->hint().current(), THintStep::Carry);
        settle();
        EXPECT_EQ(file->geometry().center().x(), target->geometry().center().x());
        EXPECT_TRUE(target->geometry().contains(file->geometry()));
        EXPECT_EQ(holding->pos() - file->pos(), QPoint(29, 40)); // the tip on the file
        step->animationStep();                                   // let go
        EXPECT_EQ(step->hint().current(), THintStep::Drop);
        settle();
        EXPECT_EQ(file->opacity(), 0);
        EXPECT_EQ(mark->opacity(), 255);
        step->animationStep(); // and again from the start
        EXPECT_EQ(step->hint().current(), THintStep::Show);
        settle();
        EXPECT_EQ(file->geometry(), rest);
        EXPECT_EQ(file->opacity(), 255);
        EXPECT_EQ(mark->opacity(), 0);

        // The step is left: the next step takes the pictures away, and none follows.
        step->leave();
        step->animationStep();
        EXPECT_EQ(step->hint().current(), THintStep::Leave);
        settle();
        for (TNewSVG* each : {target, file, pointer, holding, mark}) {
            EXPECT_TRUE(each->isHidden()) << qPrintable(each->objectName());
            EXPECT_EQ(each->opacity(), 0) << qPrintable(each->objectName());
            EXPECT_GE(each->y(), each->parentWidget()->height()) << qPrintable(each->objectName());
        }
        step->animationStep();
        EXPECT_EQ(step->hint().current(), THintStep::None);
    }
    releaseDoLater();
}
