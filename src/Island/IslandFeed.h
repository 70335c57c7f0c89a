#pragma once

// What the island draws of the sound devices.
// That service publishes nothing yet, so the island is handed these values as they are (the
// demo mode and the tests fill them).
struct IslandFeed {
    int outputs = 0;
    int apps = 0;

    bool operator==(const IslandFeed& other) const { return outputs == other.outputs && apps == other.apps; }
};
