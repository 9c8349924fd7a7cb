// A family's codeplug adapter: what it can hold, and the two operations between its image in
// radio_image and the neutral model. Each family that can be converted has one, in its own
// directory, reached from its RadioDriver records.
#pragma once

#include "codeplug/features.h"
#include "codeplug/model.h"

struct RadioDriver;

struct codeplug_family {
    const codeplug_features *features;
    // Fills the model from the image of this family in radio_image. `radio` is the model's
    // record (a few models of a family keep a field elsewhere).
    void (*fill)(const RadioDriver *radio, codeplug &out);
    // Writes the model into the image: every table it holds is cleared and rewritten as a
    // script would write it; bytes the model does not describe keep their value. The model
    // must already fit the features (convert_codeplug makes it so).
    void (*store)(const RadioDriver *radio, const codeplug &in);
    // Makes radio_image an image of this model with every table empty, as a base for applying
    // a script of this family.
    void (*blank)(const RadioDriver *radio);
};

// The adapter record of a family whose operations take its parameters `P` (the family's
// constant record): Fill(P, out), Store(P, in), Blank(P). Families that share their code and
// differ in parameters share their adapter this way.
template <auto &P, auto Fill, auto Store, auto Blank>
constexpr codeplug_family codeplug_family_of(const codeplug_features *features) {
    struct bound {
        static void fill(const RadioDriver *, codeplug &out) { Fill(P, out); }
        static void store(const RadioDriver *, const codeplug &in) { Store(P, in); }
        static void blank(const RadioDriver *) { Blank(P); }
    };
    return {features, bound::fill, bound::store, bound::blank};
}
