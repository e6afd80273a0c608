var promptReady = "yes";
