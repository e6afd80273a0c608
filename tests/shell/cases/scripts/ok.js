var loadedValue = 6 * 7;
